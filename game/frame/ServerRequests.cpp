/*
 * Storage for the request hooks; each starts empty, and calling an empty std::function throws, so
 * test it before the call.
 */
#include "game/frame/ServerRequests.h"

namespace DevAroridi {

std::function<bool()> ServerRequests::RequestFullPlayerData;
std::function<bool()> ServerRequests::PeekPlayerData;
std::function<bool(int32_t, int32_t, uint8_t)> ServerRequests::BuyItem;
std::function<bool(const std::string&, uint8_t)> ServerRequests::SetCarName;
std::function<void()> ServerRequests::RetryCurrentMessage;

} // namespace DevAroridi
