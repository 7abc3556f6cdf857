"""xtea.py - the benchmark's emulated cipher in Python 3.

The same algorithm and routine structure as thrumble's translated program:
values are floats in 0 .. 2^32 - 1, reduced with math.fmod and floored (// 1.0) by
2^32; xor and and work on the 32-bit patterns, read back as signed numbers.
The routines are made inside one function, so that what the loop calls is
found in its closure, never among the globals.
"""
import math
import time


def make_cipher():
    fmod = math.fmod

    def xor32(a, b):
        # The operands lie in 0 .. 2^32 - 1: the pattern needs no masking.
        r = int(a) ^ int(b)
        return r - 0x100000000 if r >= 0x80000000 else r

    def reduce_modulo(x, m):
        while not x >= 0:
            x = x + m
        return fmod(x, m) // 1.0

    def shift_right_modulo(x, n, m):
        while x < 0:
            x = x + m
        return reduce_modulo(x / 2.0 ** n, m)

    def shift_left_modulo(x, n, m):
        while x < 0:
            x = x + m
        return reduce_modulo(x * 2.0 ** n, m)

    def encipher_block(v, k, M):
        y, z, total, delta = v[0], v[1], 0.0, 2654435769.0
        for _ in range(32):
            t1 = shift_left_modulo(z, 4, M)
            t2 = shift_right_modulo(z, 5, M)
            t3 = reduce_modulo(xor32(t1, t2) + z, M)
            t4 = reduce_modulo(k[int(total) & 3] + total, M)
            y = reduce_modulo(y + xor32(t3, t4), M)
            total = reduce_modulo(total + delta, M)
            t1 = shift_left_modulo(y, 4, M)
            t2 = shift_right_modulo(y, 5, M)
            t3 = reduce_modulo(xor32(t1, t2) + y, M)
            t4 = shift_right_modulo(total, 11, M)
            t5 = reduce_modulo(k[int(t4) & 3] + total, M)
            z = reduce_modulo(z + xor32(t3, t5), M)
        return [y, z]

    def decipher_block(v, k, M):
        y, z, delta = v[0], v[1], 2654435769.0
        total = 32 * delta
        for _ in range(32):
            t1 = shift_left_modulo(y, 4, M)
            t2 = shift_right_modulo(y, 5, M)
            t3 = reduce_modulo(xor32(t1, t2) + y, M)
            t4 = shift_right_modulo(total, 11, M)
            t5 = reduce_modulo(k[int(t4) & 3] + total, M)
            z = reduce_modulo(z - xor32(t3, t5), M)
            total = reduce_modulo(total - delta, M)
            t1 = shift_left_modulo(z, 4, M)
            t2 = shift_right_modulo(z, 5, M)
            t3 = reduce_modulo(xor32(t1, t2) + z, M)
            t4 = reduce_modulo(k[int(total) & 3] + total, M)
            y = reduce_modulo(y - xor32(t3, t4), M)
        return [y, z]

    return encipher_block, decipher_block


def main():
    encipher_block, decipher_block = make_cipher()
    M = 2.0 ** 32
    print("DRELK with %d rounds" % 32)
    block, key = [0.0, 1.0], [7.0, 5.0, 9.0, 8.0]
    start = time.monotonic()
    for _ in range(10000):
        pass
    overhead = time.monotonic() - start
    start = time.monotonic()
    for _ in range(10000):
        first = encipher_block(block, key, M)
        second = decipher_block(first, key, M)
    net = (time.monotonic() - start) - overhead
    print("\nITERATIONS= %d" % 10000)
    print("Raw Time= %f seconds" % net)
    print("Time/ITERATION= %f seconds" % (net / 10000.0))
    print("Enciphered= %.0f %.0f" % (first[0], first[1]))
    if second != [0.0, 1.0]:
        print("wrong result")


main()
