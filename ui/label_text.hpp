#pragma once
// A label's text that may be longer than the label's fixed box.

class QLabel;
class QString;

namespace ui {

/// Sets `label`'s text. When the text does not fit the label's box, the whole of it is the
/// label's tooltip as well, shown as written (never read as markup), so what the box cuts off
/// can still be read; otherwise the label has no tooltip. The box keeps its size either way.
void setTextWithTipWhenCut(QLabel& label, const QString& text);

} // namespace ui
