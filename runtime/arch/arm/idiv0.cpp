// libgcc's integer division helpers call these on a zero divisor and return
// what they return as the quotient. We answer 0, as ARM's own SDIV/UDIV
// instructions do, rather than raising a signal: the run-time library has no
// operating-system signals and a guest's division must not end the host.
extern "C" int __aeabi_idiv0(int) { return 0; }
extern "C" long long __aeabi_ldiv0(long long) { return 0; }
