// The three style books of the window, Qt style sheets shipped as resources.
#pragma once

#include <QColor>
#include <QString>

#include <string_view>

namespace loomgate {

struct StyleBook {
    const char* name;      // "StyleBookSlateGray", "StyleBookBlue", "StyleBookLight"
    const char* resource;  // the style sheet in the resources
    QColor iconColor;      // line icons drawn in code
};

inline constexpr char kStyleBookSlateGray[] = "StyleBookSlateGray";
inline constexpr char kStyleBookBlue[] = "StyleBookBlue";
inline constexpr char kStyleBookLight[] = "StyleBookLight";

// The style book of a colour style: "Dark" the slate grey one, "Bright" the light one, any
// other value ("Blue" included) the blue one.
const StyleBook& StyleBookFor(std::string_view styleLook);

// The style sheet text of a style book.
QString StyleSheetText(const StyleBook& book);

}  // namespace loomgate
