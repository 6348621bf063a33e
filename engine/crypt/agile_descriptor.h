#pragma once

#include <string_view>

#include "engine/crypt/encryption_info.h"

namespace jet::crypt {

// The XML of agile encryption (2.3.4.10): keyData and the password's encryptedKey, every value
// checked against the others (sizes against the decoded values, the hash size against the
// algorithm, key and block sizes against AES). Throws jet::Error for XML that does not parse,
// a missing or malformed attribute, base64 that does not decode, a spin count above
// kMaxSpinCount, a hash or cipher this program does not have, or no password key encryptor.
AgileInfo readAgileDescriptor(std::string_view xml);

}  // namespace jet::crypt
