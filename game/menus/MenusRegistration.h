#pragma once

namespace DevAroridi {

// Attaches the front end and lets the spending confirmation set its open page aside.
void RegisterMenus();

} // namespace DevAroridi
