// Translating a window's texts in place and filling the language list, on top of the
// translation manager (qt/translation/translation_manager.h).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include <functional>

#include "qt/translation/translation_manager.h"

class QListWidget;
class QObject;
class QWidget;

namespace loomgate {

// The item data role that holds a language row's code (the row's "LangCode").
inline constexpr int kLangCodeRole = Qt::UserRole + 1;

// A widget whose dynamic property of this name is true shows data in its "text" (a language's
// own name): TranslateUI leaves that text as it is.
inline constexpr char kDataTextProperty[] = "loomgateDataText";

// Translates the user-visible texts of `form` and everything below it into the manager's
// language. Every text keeps its base text, remembered the first time it is met (when the window
// is built, or when code has put a new text there since); translating again starts from the base
// texts, so switching from one language to another needs nothing but this call.
//
// Visiting order: `form`, then depth-first its child objects, each before its own children,
// children in their list order. What is translated:
//  - the property "text" of every widget except `form` itself whose meta object has a readable
//    and writable QString "text" (labels, buttons, check boxes, radio buttons, line edits with
//    their current content, ...), unless the widget is marked with kDataTextProperty;
//  - of every widget including `form`: "windowTitle", "toolTip", "statusTip", "whatsThis",
//    "accessibleName", "accessibleDescription", and, where present as a readable and writable
//    QString, "placeholderText" and "title" (group boxes, menus);
//  - the tab texts and tab tool tips of tab bars (so of tab widgets), the item texts of combo
//    boxes, the header texts of tree and table widgets and the column headers of other table
//    views' models;
//  - of every QAction met in the tree: "text", "toolTip", "statusTip" and "whatsThis".
// Empty texts are skipped and a value is written back only when the translation differs.
// Items of list, tree and table widgets are data (design titles, language names) and are left
// as they are.
void TranslateUI(const TTranslationManager& manager, QWidget* form);

// One text TranslateUI translates: the object that shows it, where (a property name such as
// "text" or "toolTip", or "tab 2", "item 0", "column 1", "row 3"), its base text and the text
// shown now.
struct UIText {
    const QObject* object;
    QString place;
    QString text;
    QString shown;
};

// Every base text TranslateUI would translate, in visiting order, empty ones left out. Language
// files are checked against this list. (Showing a page of a stacked widget raises it, which moves
// it to the end of its parent's children: the order follows.)
QList<UIText> CollectUITextPlaces(QWidget* form);
QStringList CollectUITexts(QWidget* form);

// Fills `view` with one row per code: text GetOwnLanguageName(code), icon its flag (none when the
// language has no flag), data kLangCodeRole = the code. An empty `code` becomes "en" when it is
// among `codes` (letter case ignored), else "de" likewise, else the first code. Then makes
// `code` the current language of `manager` and selects its row (exact match) or the first row.
void FillLanguageListView(TTranslationManager& manager, QListWidget* view, const QStringList& codes,
                          QString code);

}  // namespace loomgate
