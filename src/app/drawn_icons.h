// The program's pictures, drawn in code: the logo and the line icons of the navigation pane and
// the page headers.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace loomgate {

enum class IconKind { Menu, Home, OpenFile, Settings, About, Exit, Help };

// A line icon in `color`, sharp at 1x and 2x.
QIcon DrawnIcon(IconKind kind, const QColor& color);

// The product logo, `size` device-independent pixels square.
QPixmap ProductLogo(int size, qreal devicePixelRatio = 1.0);

}  // namespace loomgate
