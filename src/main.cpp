/*
 * Hands the whole run to the Qt toolkit's Main and returns its exit status.
 */
#include "toolkit/qt/toolkit.h"

int main(int argc, char** argv) {
    return corvane::qt::Main(argc, argv);
}
