#pragma once
#include "game/protocol/Protocol.h"

#include "engine/net/NetBuffer.h"

#include <cstdint>

namespace DevAroridi {

// The login credential from the login reply, written after the message type into every request
// but the login request (PlayerID and Key, in the protocol's form). The values in memory are
// what requests carry: 0 and 0 until a key is read or received; clearing the stored key leaves
// them as they were.
class LoginKey : public Protocol::LoginKey {
public:
    static constexpr const char* PlayerIDKey = "LoginKeyPlayerID"; // decimal text
    static constexpr const char* KeyKey = "LoginKeyKey";           // integer

    bool IsValid = false; // not sent

    // Both settings stored and well formed: valid with their values. Only one stored: not
    // valid, the values in memory stay. A stored pair that does not parse counts as no key:
    // it is deleted (otherwise every start would fail on it) and the values in memory stay.
    void ReadFromDisk();
    // Stores both settings (the store writes through at once).
    void WriteToDisk() const;
    // Deletes both settings and makes the key invalid; the values in memory stay.
    void ClearKeyOnDisk();

    // Takes the key the server handed out and makes it valid.
    void Accept(const Protocol::LoginKey& received);
};

} // namespace DevAroridi
