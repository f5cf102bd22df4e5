#ifndef PROBCALC_APP_WINDOWS_CENTER_FORM_H
#define PROBCALC_APP_WINDOWS_CENTER_FORM_H

class QWidget;

namespace probcalc {

// Places a window in the middle of its screen: first the top, then the left.
void CenterForm(QWidget* window);

}  // namespace probcalc

#endif  // PROBCALC_APP_WINDOWS_CENTER_FORM_H
