#ifndef PROBCALC_APP_WINDOWS_WINDOW_STYLE_H
#define PROBCALC_APP_WINDOWS_WINDOW_STYLE_H

class QIcon;
class QWidget;

namespace probcalc {

// The program icon, from bitmaps rendered from resources/probcalc.svg.
QIcon ProgramIcon();

// The look that all windows of the program share: the light grey
// background and the font that the twips layout is sized for.
void ApplyWindowStyle(QWidget* window);

}  // namespace probcalc

#endif  // PROBCALC_APP_WINDOWS_WINDOW_STYLE_H
