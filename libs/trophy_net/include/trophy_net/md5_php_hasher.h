#pragma once

#include <string>

// The trophy service's keyless password digest (not MD5 despite its name): the
// first 64 bytes of the password mixed into four words, written as lower-case
// hexadecimal without leading zeros. The service computes the same from the
// stored password.
class MD5PHPHasher {
public:
    // A null password is the empty one.
    static void MD5Hash(const char* password, std::string& out);
};
