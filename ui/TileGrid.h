// The grid of question tiles the exam and the review show beside the picture: tiles 1..20 of
// 50 x 50, five to a row, rows at 6, 56, 106 and 154, from x 576. Only the exam's count is
// shown (15 or 20). A tile is a picture a screen reader reads as "Pytanie n" with its state.
#pragma once

#include "ui/PictureBox.h"

#include <QPixmap>
#include <QString>

#include <array>

namespace ui {

class TileGrid {
public:
    static constexpr int kTiles = 20;
    explicit TileGrid(QWidget* parent);

    // Left, top of tile n (1..20).
    static QPoint position(int n);
    PictureBox* tile(int n) const;
    // Tiles 1..count shown, the others hidden.
    void showCount(int count);
    void set(int n, const QPixmap& picture, const QString& state);

private:
    std::array<PictureBox*, kTiles + 1> tiles_{};  // index = number
};

}  // namespace ui
