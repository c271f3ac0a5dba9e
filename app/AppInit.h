// What every run of the program (and every screen test) sets up once, right after the
// QApplication exists: names, the application title, fonts and the icon.
#pragma once

namespace trasolin {

void initApplication();

}  // namespace trasolin
