/*
 * Fills the drive combo box from DriveEntry values, each with the style's icon for its kind, and
 * hands each activated index to the handler set with SetOnPick.
 */
#include "toolkit/qt/drivebox.h"

#include <QStyle>

namespace corvane::qt {

namespace {

// Fixed, and any value not named in the switch, falls through to the hard-disk icon.
QStyle::StandardPixmap DriveIcon(DriveKind kind) {
    switch (kind) {
        case DriveKind::Network:
            return QStyle::SP_DriveNetIcon;
        case DriveKind::Disc:
            return QStyle::SP_DriveCDIcon;
        case DriveKind::Fixed:
            break;
    }
    return QStyle::SP_DriveHDIcon;
}

}  // namespace

DriveBox::DriveBox(QWidget* parent) : QComboBox(parent), WidgetControl(this) {
    setAccessibleName(QStringLiteral("Drive"));
    // activated comes only from user picks, so SetItemIndex never calls the handler.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (onPick_) {
            onPick_(index);
        }
    });
}

void DriveBox::ShowEntries(const std::vector<DriveEntry>& entries) {
    clear();
    for (const DriveEntry& entry : entries) {
        addItem(style()->standardIcon(DriveIcon(entry.kind)),
                QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size())));
    }
}

}  // namespace corvane::qt
