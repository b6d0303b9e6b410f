// The about page (tabAbout): logo, product name, version and the maker's home page link.
#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class AboutPage;
}

namespace loomgate {

class AppContext;

class AboutPage : public QWidget {
    Q_OBJECT

  public:
    explicit AboutPage(AppContext& context, QWidget* parent = nullptr);
    ~AboutPage() override;

    // The product name, "Version: " with the version, and the clickable home page address.
    void showProductInfo();

  private:
    void lbHomepageUrlClick();

    AppContext& context_;
    std::unique_ptr<Ui::AboutPage> ui_;
};

}  // namespace loomgate
