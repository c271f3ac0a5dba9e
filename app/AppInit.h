// What every run of the program (and every screen test) sets up once, right after the
// QApplication exists: names, the application title, Qt's own texts in Polish, fonts and the
// icon.
#pragma once

#include <QSize>
#include <QSizeF>

#include <memory>

class QApplication;

namespace trasolin {

struct Settings;

void initApplication();

// Before the QApplication exists: enlarge every screen by the display scale setting (Qt's own
// scaling, so window sizes, positions, fonts and artwork scale together). A QT_SCALE_FACTOR
// already in the environment wins. Returns the scale applied (1 when the environment's wins).
double applyDisplayScale(const Settings& settings);

// The program's largest window (exam, learning, review and progress screens).
inline constexpr QSize kLargestWindow{1016, 693};

// The largest of the allowed display scales at or below `wanted` at which `window` fits into
// `available` (the screen's available area at scale 1); never less than 1.
double fittingScale(double wanted, QSizeF available, QSize window = kLargestWindow);

// The QApplication at the display scale `applied` (what applyDisplayScale returned): when it makes the
// largest window too big for the primary screen's available area, the application is made
// anew at the largest scale that fits (Qt takes the scale only when it starts).
std::unique_ptr<QApplication> createApplication(int& argc, char** argv, double applied);

// The one message at start about settings whose values were refused, if there are any.
void reportRefusedSettings(const Settings& settings);

}  // namespace trasolin
