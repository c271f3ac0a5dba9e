// Picture files read at run time (the answer marker, the result icons). The names are written
// Windows-style (".\Grafika\Zaznacz.gif", ".\grafika\OK.gif"); on a case-sensitive file system
// each part of the path is matched without regard to case, so both spellings reach Grafika/.
#pragma once

#include <QPixmap>
#include <QString>

#include <stdexcept>

namespace ui {

class PictureFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The path of an existing file matching the name, relative to the working directory; the
// name with '/' separators when nothing matches.
QString resolvePictureFile(const QString& name);

// Loads the picture; throws PictureFileError naming the file when it is missing or not a picture.
QPixmap loadPictureFile(const QString& name);

}  // namespace ui
