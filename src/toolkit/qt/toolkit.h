#pragma once

#include <QFont>
#include <QImage>
#include <functional>
#include <memory>

#include "window/toolkit.h"

namespace corvane {
class TAacMain;
}

namespace corvane::qt {

// The controls over Qt Widgets.
class Toolkit : public corvane::Toolkit {
public:
    std::unique_ptr<TForm> CreateForm(const FormDescription& form) override;
    TControl& CreateControl(const ControlDescription& control, TControl& parent) override;
    ConsoleFactory Consoles() override;

private:
    int formFontHeight_ = 0;
};

// The window's font at `pixelSize`: "MS Sans Serif", or a sans-serif face
// of the same pixel height where that is missing.
QFont WindowFont(int pixelSize);

// The picture `picture` names; a null image for none.
QImage PictureImage(Picture picture);

// The program over Qt: the QApplication with the program icon, then the
// program's life (ProgramEntry). The arguments are not used: the toolkit's own
// options (-reverse, -stylesheet, ...) do not act either. Returns 0.
int Main(int argc, char** argv, const std::function<void(TAacMain&)>& shown = {});

}  // namespace corvane::qt
