#pragma once

namespace DevAroridi {

// Lets the spending confirmation's finished video mark the next request free.
void RegisterServices();

} // namespace DevAroridi
