#!/usr/bin/env python3
"""Rewrites the MMSI of every AIS message in a file of plain !AIVDM/!AIVDO lines so that the
messages cycle through N distinct stations, as an aggregated network feed would carry them.

    bench/mmsi-corpus.py N <IN >OUT

The MMSI (payload bits 8-37) of each message's first fragment is replaced; later fragments
are left as they are, and the sentence's checksum is made again. Message k (counting first
fragments from 0) gets station k mod N, whose MMSI is 200000000 + (k mod N) * 7919 mod 10^8:
nine digits, distinct for every station (7919 is prime to 10^8), spread over the range
rather than consecutive. Lines that are not such sentences, or whose payload is too short to
hold an MMSI, pass unchanged.
"""
import sys


def six_bit(c):
    v = ord(c) - 48
    return v - 8 if v > 40 else v


def armour(v):
    return chr(v + 48) if v < 40 else chr(v + 56)


def checksum(body):
    x = 0
    for b in body.encode("latin-1"):
        x ^= b
    return x


def rewrite(payload, mmsi):
    # Bits 8..37 span characters 1..6: the low 4 bits of 1, all of 2..5, the high 2 bits of 6.
    v = [six_bit(c) for c in payload[:7]]
    bits = 0
    for x in v:
        bits = (bits << 6) | x
    width = 42
    mask = ((1 << 30) - 1) << (width - 38)
    bits = (bits & ~mask) | (mmsi << (width - 38))
    head = "".join(armour((bits >> (6 * (6 - i))) & 0x3F) for i in range(7))
    return head + payload[7:]


def main():
    if len(sys.argv) != 2 or not sys.argv[1].isdigit() or int(sys.argv[1]) < 1:
        sys.stderr.write("usage: mmsi-corpus.py N <IN >OUT\n")
        return 2
    n = int(sys.argv[1])
    k = 0
    out = sys.stdout
    for line in sys.stdin:
        line = line.rstrip("\r\n")
        star = line.rfind("*")
        fields = line[1:star].split(",") if line[:1] == "!" and star > 0 else []
        if len(fields) >= 7 and fields[0][2:] in ("VDM", "VDO") and fields[2] == "1" and len(fields[5]) >= 7:
            mmsi = 200000000 + (k % n) * 7919 % 100000000
            k += 1
            fields[5] = rewrite(fields[5], mmsi)
            body = ",".join(fields)
            line = "!%s*%02X" % (body, checksum(body))
        out.write(line + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
