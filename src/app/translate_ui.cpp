#include "app/translate_ui.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QIcon>
#include <QListWidget>
#include <QMetaProperty>
#include <QPixmap>
#include <QTabBar>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>

namespace loomgate {
namespace {

// Maps one text, found at `place` of `object`, to its new form; returns the text itself to
// leave it alone.
using TextMap = std::function<QString(QObject* object, const QString& place, const QString&)>;

// Passes a non-empty text through `map` and stores the result when it differs.
template <typename Set>
void MapText(QObject* object, const QString& place, const QString& text, const TextMap& map,
             Set set) {
    if (text.isEmpty()) return;
    QString mapped = map(object, place, text);
    if (mapped != text) set(std::move(mapped));
}

// A readable and writable QString property of `object`, rewritten through `map`.
void MapStringProperty(QObject* object, const char* name, const TextMap& map) {
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(name);
    if (index < 0) return;
    const QMetaProperty property = meta->property(index);
    if (!property.isReadable() || !property.isWritable() ||
        property.metaType().id() != QMetaType::QString)
        return;
    MapText(object, QString::fromLatin1(name), property.read(object).toString(), map,
            [&](QString mapped) { property.write(object, mapped); });
}

QString Numbered(const char* place, int index) {
    return QString::fromLatin1(place) + QLatin1Char(' ') + QString::number(index);
}

void MapItemTexts(QWidget* widget, const TextMap& map) {
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            MapText(tabs, Numbered("tab", i), tabs->tabText(i), map,
                    [&](QString t) { tabs->setTabText(i, t); });
            MapText(tabs, Numbered("tab tip", i), tabs->tabToolTip(i), map,
                    [&](QString t) { tabs->setTabToolTip(i, t); });
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i)
            MapText(combo, Numbered("item", i), combo->itemText(i), map,
                    [&](QString t) { combo->setItemText(i, t); });
    } else if (auto* table = qobject_cast<QTableWidget*>(widget)) {
        for (int c = 0; c < table->columnCount(); ++c)
            if (QTableWidgetItem* item = table->horizontalHeaderItem(c))
                MapText(table, Numbered("column", c), item->text(), map,
                        [&](QString t) { item->setText(t); });
        for (int r = 0; r < table->rowCount(); ++r)
            if (QTableWidgetItem* item = table->verticalHeaderItem(r))
                MapText(table, Numbered("row", r), item->text(), map,
                        [&](QString t) { item->setText(t); });
    } else if (auto* view = qobject_cast<QTableView*>(widget); view && view->model()) {
        // A table over a model of our own: its column headers.
        QAbstractItemModel* model = view->model();
        for (int c = 0; c < model->columnCount(); ++c)
            MapText(view, Numbered("column", c), model->headerData(c, Qt::Horizontal).toString(),
                    map, [&](QString t) { model->setHeaderData(c, Qt::Horizontal, t); });
    } else if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        if (QTreeWidgetItem* header = tree->headerItem())
            for (int c = 0; c < header->columnCount(); ++c)
                MapText(tree, Numbered("column", c), header->text(c), map,
                        [&](QString t) { header->setText(c, t); });
    }
}

void Visit(QObject* object, bool isForm, const TextMap& map) {
    if (auto* widget = qobject_cast<QWidget*>(object)) {
        if (!isForm && !widget->property(kDataTextProperty).toBool())
            MapStringProperty(widget, "text", map);
        for (const char* name :
             {"windowTitle", "toolTip", "statusTip", "whatsThis", "accessibleName",
              "accessibleDescription", "placeholderText", "title"})
            MapStringProperty(widget, name, map);
        MapItemTexts(widget, map);
    } else if (qobject_cast<QAction*>(object)) {
        for (const char* name : {"text", "toolTip", "statusTip", "whatsThis"})
            MapStringProperty(object, name, map);
    }
    // A copy: translating may create or remove children (a tool tip, a style's helpers).
    const QObjectList children = object->children();
    for (QObject* child : children) Visit(child, false, map);
}

// Where the base text of the text at `place` and the translation last written there are kept:
// two dynamic properties of the object that shows it.
QByteArray BaseTextKey(const QString& place) { return "loomgateBaseText:" + place.toUtf8(); }
QByteArray ShownTextKey(const QString& place) { return "loomgateShownText:" + place.toUtf8(); }

// The base text of `text`, found at `place` of `object`: the one remembered there, unless code
// has put another text there since the last translation (then that text is the base text).
QString BaseText(const QObject* object, const QString& place, const QString& text) {
    const QVariant shown = object->property(ShownTextKey(place).constData());
    if (shown.isValid() && shown.toString() == text)
        return object->property(BaseTextKey(place).constData()).toString();
    return text;
}

}  // namespace

void TranslateUI(const TTranslationManager& manager, QWidget* form) {
    if (form == nullptr) return;
    // The base texts are all taken before anything is written: a text that follows another
    // (an action's tool tip, made from its text unless set) is known by its own base text.
    QHash<QPair<const QObject*, QString>, QString> bases;
    Visit(form, true, [&](QObject* object, const QString& place, const QString& text) {
        bases.insert({object, place}, BaseText(object, place, text));
        return text;
    });
    Visit(form, true, [&](QObject* object, const QString& place, const QString& text) {
        const auto known = bases.constFind({object, place});
        const QString base = known != bases.cend() ? *known : BaseText(object, place, text);
        QString translated = manager.TranslateText(base);
        object->setProperty(BaseTextKey(place).constData(), base);
        object->setProperty(ShownTextKey(place).constData(), translated);
        return translated;
    });
}

QList<UIText> CollectUITextPlaces(QWidget* form) {
    QList<UIText> texts;
    if (form == nullptr) return texts;
    Visit(form, true, [&](QObject* object, const QString& place, const QString& text) {
        texts.append({object, place, BaseText(object, place, text), text});
        return text;
    });
    return texts;
}

QStringList CollectUITexts(QWidget* form) {
    QStringList texts;
    for (const UIText& text : CollectUITextPlaces(form)) texts.append(text.text);
    return texts;
}

void FillLanguageListView(TTranslationManager& manager, QListWidget* view, const QStringList& codes,
                          QString code) {
    view->setViewMode(QListView::ListMode);
    view->clear();
    for (const QString& langCode : codes) {
        auto* item = new QListWidgetItem(GetOwnLanguageName(langCode), view);
        const QImage flag = GetLanguageFlag(manager, langCode);
        if (!flag.isNull()) item->setIcon(QIcon(QPixmap::fromImage(flag)));
        item->setData(kLangCodeRole, langCode);
    }
    if (code.isEmpty()) {
        for (const char* preferred : {"en", "de"}) {
            if (codes.contains(QLatin1String(preferred), Qt::CaseInsensitive)) {
                code = QLatin1String(preferred);
                break;
            }
        }
        if (code.isEmpty() && !codes.isEmpty()) code = codes.first();
    }
    SetCurrentLanguage(manager, code);
    if (view->count() > 0)
        view->setCurrentRow(static_cast<int>(std::max<qsizetype>(codes.indexOf(code), 0)));
}

}  // namespace loomgate
