/*
 * Qt side of the toolkit interface: it turns form and control descriptions into Qt widgets and
 * starts the program under a QApplication. CreateForm builds the top-level Form and remembers its
 * font height. CreateControl later uses that height for labels and group boxes that name no height
 * of their own, so it follows the most recently created form. Make picks the widget class for each
 * ControlClass and applies the settings specific to that class. CreateControl then applies the
 * settings common to all: name, font, accessible name, geometry and width corrections. WindowFont
 * and PictureImage map description values to a Qt font and a glyph image.
 */
#include "toolkit/qt/toolkit.h"

#include <QApplication>
#include <QFontInfo>
#include <algorithm>

#include "toolkit/qt/application.h"
#include "toolkit/qt/combobox.h"
#include "toolkit/qt/consolewindow.h"
#include "toolkit/qt/controls.h"
#include "toolkit/qt/drivebox.h"
#include "toolkit/qt/folderlistview.h"
#include "toolkit/qt/images.h"
#include "toolkit/qt/label.h"
#include "toolkit/qt/namelistview.h"
#include "toolkit/qt/pagecontrol.h"
#include "toolkit/qt/panel.h"
#include "toolkit/qt/speedbutton.h"
#include "toolkit/qt/statusbar.h"
#include "window/program.h"

namespace corvane::qt {

namespace {

// Description strings are decoded as UTF-8.
QString Text(const char* text) {
    return QString::fromUtf8(text);
}

// The control made for `description`, before its common settings.
QWidget* Make(const ControlDescription& description, QWidget* parent) {
    switch (description.kind) {
        case ControlClass::StatusBar:
            return new StatusBar(parent);
        case ControlClass::PageControl:
            return new PageControl(parent);
        case ControlClass::TabSheet: {
            // A tab sheet is made without a parent and handed to the page control as a page titled
            // with the description's text. Under a parent that is not a PageControl, it gets no
            // parent here.
            auto* sheet = new TabSheet;
            if (auto* pages = dynamic_cast<PageControl*>(parent)) {
                pages->AddPage(sheet, Text(description.text));
            }
            return sheet;
        }
        case ControlClass::Panel:
            return new Panel(description.outerBevel, description.innerBevel, parent);
        case ControlClass::Label: {
            auto* label = new Label(description.text, parent);
            if (description.centred) {
                // Centred labels are centred horizontally but stay aligned to the top.
                label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            }
            label->setWordWrap(description.wordWrap);
            return label;
        }
        case ControlClass::SpeedButton: {
            auto* button = new SpeedButton(parent);
            button->SetFlat(description.flat);
            button->SetGlyph(PictureImage(description.picture));
            button->SetCaption(Text(description.text));
            button->SetHint(Text(description.hint));
            button->SetShowHint(description.showHint);
            return button;
        }
        case ControlClass::CheckBox:
            return new CheckBox(Text(description.text), parent);
        case ControlClass::ComboBox:
            return new ComboBox(description.style, parent);
        // Both list kinds get the same view class.
        case ControlClass::ListBox:
        case ControlClass::FileListBox:
            return new NameListView(parent);
        case ControlClass::DirectoryListBox:
            return new FolderListView(parent);
        case ControlClass::DriveComboBox:
            return new DriveBox(parent);
        case ControlClass::GroupBox:
            return new GroupBox(Text(description.text), parent);
        case ControlClass::Image:
            return new Image(PictureImage(description.picture), parent);
    }
    // Reached only for a kind value outside the listed enumerators.
    return nullptr;
}

}  // namespace

QFont WindowFont(int pixelSize) {
    QFont font;
    // Families are tried in this order. The first two are the classic window faces, and the last
    // two are common substitutes.
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Normal);
    // When the face Qt resolves differs from the request, the condensed DejaVu cut is used
    // instead.
    if (!QFontInfo(font).exactMatch()) {
        // The common fallback faces are wider than these; their condensed cut
        // keeps the texts within the widths the window gives them.
        font.setFamilies({QStringLiteral("DejaVu Sans")});
        font.setStyleName(QStringLiteral("Condensed"));
    }
    return font;
}

QImage PictureImage(Picture picture) {
    // Picture::None and any value outside the listed ones give a null image, which SetGlyph treats
    // as no glyph.
    switch (picture) {
        case Picture::AddFileBtn:
            return AddFileBtnGlyph();
        case Picture::AddAllBtn:
            return AddAllBtnGlyph();
        case Picture::RemoveAllBtn:
            return RemoveAllBtnGlyph();
        case Picture::RemoveBtn:
            return RemoveBtnGlyph();
        case Picture::EncodeBtn:
            return EncodeBtnGlyph();
        case Picture::KillEncode:
            return KillEncodeGlyph();
        case Picture::ProgramIcon:
            return ProgramIconImage();
        case Picture::None:
            break;
    }
    return {};
}

std::unique_ptr<TForm> Toolkit::CreateForm(const FormDescription& description) {
    auto form = std::make_unique<Form>();
    form->setObjectName(Text(description.name));
    form->setWindowTitle(Text(description.caption));
    form->setWindowIcon(QPixmap::fromImage(PictureImage(description.icon)));
    // Kept for CreateControl. Each new form replaces the height, so controls take that of the
    // latest form.
    formFontHeight_ = description.fontHeight;
    form->setFont(WindowFont(description.fontHeight));
    // The client size is fixed, so the user cannot resize the window.
    form->setFixedSize(description.clientWidth, description.clientHeight);
    // Moved before the window exists, a window's position is that of its frame.
    form->move(description.left, description.top);
    return form;
}

TControl& Toolkit::CreateControl(const ControlDescription& description, TControl& parent) {
    // A parent that is not a QWidget becomes a null parent, because dynamic_cast yields nullptr.
    auto* parentWidget = dynamic_cast<QWidget*>(&parent);
    QWidget* widget = Make(description, parentWidget);
    widget->setObjectName(Text(description.name));
    // Labels and frames are given their font outright, the window's unless
    // the description names another.
    const bool ownFont =
        description.kind == ControlClass::Label || description.kind == ControlClass::GroupBox;
    // For example, a Label with fontHeight 0 on a form of height 11 gets WindowFont(11). A
    // CheckBox with fontHeight 0 keeps the font it inherits from its parent.
    if (description.fontHeight != 0 || ownFont) {
        widget->setFont(
            WindowFont(description.fontHeight != 0 ? description.fontHeight : formFontHeight_));
    }
    // An empty accessible name leaves the widget's default in place.
    if (*description.accessibleName != '\0') {
        widget->setAccessibleName(Text(description.accessibleName));
    }
    // Tab sheets take no geometry from the description.
    if (description.kind != ControlClass::TabSheet) {
        widget->setGeometry(description.left, description.top, description.width,
                            description.height);
    }
    if (auto* label = dynamic_cast<Label*>(widget)) {
        // The label is told the width the description gave it.
        label->SetBaseWidth(description.width);
    }
    if (auto* box = dynamic_cast<CheckBox*>(widget)) {
        // As a label does, the box grows to the right where the face in use needs
        // more room for its text than the described width.
        box->resize(std::max(description.width, box->sizeHint().width()), description.height);
    }
    return *dynamic_cast<TControl*>(widget);
}

ConsoleFactory Toolkit::Consoles() {
    return ConsoleWindowFactory();
}

int Main(int argc, char** argv, const std::function<void(TAacMain&)>& shown) {
    // The toolkit sees the program's name alone; the platform still comes from
    // QT_QPA_PLATFORM.
    int toolkitArgc = argc > 0 ? 1 : 0;
    QApplication app(toolkitArgc, argv);
    QApplication::setWindowIcon(ProgramIcon());
    Application application;
    Toolkit toolkit;
    // The result of ProgramEntry is the process result. The objects above are destroyed in reverse
    // order after it returns.
    return ProgramEntry(toolkit, application, shown);
}

}  // namespace corvane::qt
