#pragma once

// For the loops where the amp spends its time: a copy built for each of the
// machine's wider vector extensions, the one to run chosen at load time, with
// a plain fallback. MORDYX_VECTOR_CLONES_FLAT also builds everything the
// function calls into each copy.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__)
    #define MORDYX_VECTOR_CLONES __attribute__ ((target_clones ("arch=x86-64-v4", "arch=x86-64-v3", "default")))
    #define MORDYX_VECTOR_CLONES_FLAT __attribute__ ((target_clones ("arch=x86-64-v4", "arch=x86-64-v3", "default"), flatten))
#else
    #define MORDYX_VECTOR_CLONES
    #define MORDYX_VECTOR_CLONES_FLAT
#endif
