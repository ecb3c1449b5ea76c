// The chain's loop built once more on the portable lanes, the build for compilers without
// vector extensions, so the chain reference tests check it bit for bit as well
// (qlx::dsp::portable::runChain).

#define QLX_PORTABLE_LANES 1
#include "dsp/ChainKernel.cpp"
