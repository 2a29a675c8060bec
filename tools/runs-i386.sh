#!/usr/bin/env bash
# Exits with 0 when this kernel runs 32-bit x86 programs. Some x86_64 kernels are started
# without 32-bit emulation (ia32_emulation=off); there 32-bit wine cannot start at all.
# The probe is the smallest i386 ELF program: exit(0) through int 0x80.
set -u
probe=$(mktemp)
trap 'rm -f "$probe"' EXIT
printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000\002\000\003\000\001\000\000\000\124\200\004\010\064\000\000\000\000\000\000\000\000\000\000\000\064\000\040\000\001\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010\135\000\000\000\135\000\000\000\005\000\000\000\000\020\000\000\270\001\000\000\000\061\333\315\200' >"$probe"
chmod +x "$probe"
"$probe" 2>/dev/null
