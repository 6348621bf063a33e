#!/usr/bin/env python3
"""Prints the known-answer vectors of office_keys_test.cpp.

Written from the text of [MS-OFFCRYPTO] (2.3.4.7, 2.3.4.11, 2.3.4.12, 2.3.5.2) with Python's
hashlib only, independently of the engine's code: [MS-OFFCRYPTO]'s own examples give
structures, not derived keys, so the vectors come from here.  Run:  python3 office_key_vectors.py
"""
import hashlib
import struct

PASSWORD = "Passwort-密码1".encode("utf-16-le")
SALT = bytes(range(0x10, 0x20))


def le32(n):
    return struct.pack("<I", n)


def h(name, *parts):
    d = hashlib.new(name)
    for p in parts:
        d.update(p)
    return d.digest()


def password_hash(name, salt, password, spins):
    digest = h(name, salt, password)
    for i in range(spins):
        digest = h(name, le32(i), digest)
    return digest


def fit(data, size, pad):
    return data[:size] + bytes([pad]) * max(0, size - len(data))


def cryptoapi_rc4_key(base, block, key_bits):
    key = h("sha1", base, le32(block))[: key_bits // 8]
    return key + bytes(16 - len(key)) if key_bits == 40 else key


def standard_aes_key(base, block, key_bits):
    final = h("sha1", base, le32(block))
    x1 = h("sha1", bytes(b ^ 0x36 for b in fit(final, 64, 0)))
    x2 = h("sha1", bytes(b ^ 0x5C for b in fit(final, 64, 0)))
    return (x1 + x2)[: key_bits // 8]


def agile_key(name, base, block_key, key_bytes):
    return fit(h(name, base, block_key), key_bytes, 0x36)


def agile_iv(name, salt, block_key, block_size):
    return fit(h(name, salt, block_key) if block_key else salt, block_size, 0x36)


VERIFIER_INPUT = bytes.fromhex("fea7d2763b4b9e79")
KEY_VALUE = bytes.fromhex("146e0be7abacd0d6")

base = password_hash("sha1", SALT, PASSWORD, 0)
print("RC4 CryptoAPI H0        ", base.hex())
print("RC4 key 40, block 0     ", cryptoapi_rc4_key(base, 0, 40).hex())
print("RC4 key 128, block 0x1234ABCD^7", cryptoapi_rc4_key(base, 0x1234ABCD ^ 7, 128).hex())

base = password_hash("sha1", SALT, PASSWORD, 50000)
print("standard H50000         ", base.hex())
print("AES-128 key, block 0    ", standard_aes_key(base, 0, 128).hex())
print("AES-256 key, block 3    ", standard_aes_key(base, 3, 256).hex())

base = password_hash("sha512", SALT, PASSWORD, 100000)
print("agile SHA-512 H100000   ", base.hex())
print("agile key input 256     ", agile_key("sha512", base, VERIFIER_INPUT, 32).hex())
print("agile IV page 5^0x1234ABCD", agile_iv("sha512", SALT, le32(5 ^ 0x1234ABCD), 16).hex())

base = password_hash("sha1", SALT, PASSWORD, 1000)
print("agile SHA-1 H1000       ", base.hex())
print("agile key value SHA-1 256 (0x36 padded)", agile_key("sha1", base, KEY_VALUE, 32).hex())
print("agile IV from 8-byte salt", agile_iv("sha1", SALT[:8], b"", 16).hex())
