/*
 * Places the folder picker over its owner's frame from the owner's rectangle and the dialog width.
 */
#include "window/dialogs.h"

namespace corvane {

DialogPosition FolderDialogPosition(int ownerLeft, int ownerTop, int ownerWidth, int ownerHeight,
                                    int dialogWidth) {
    // Owner 482 by 396 at (100, 50), dialog 300 wide: x = 100 + 182 / 2 = 191, y = 50 + 99 = 149.
    return {ownerLeft + (ownerWidth - dialogWidth) / 2, ownerTop + ownerHeight / 4};
}

}  // namespace corvane
