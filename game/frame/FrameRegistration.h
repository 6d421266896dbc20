#pragma once

namespace DevAroridi {

// Registers the component types of the shared layer that appear in files (LocalizeText).
void RegisterFrame();

} // namespace DevAroridi
