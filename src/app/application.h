// What the program, the tests and the gallery set up before the window is created.
#pragma once

class QApplication;

namespace loomgate {

// The invariant number format ("." as decimal separator) for everything formatted or parsed,
// the Fusion style under the style books, and the program's names.
void PrepareApplication(QApplication& app);

}  // namespace loomgate
