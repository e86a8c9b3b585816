// How much the float32 round trip of the field kernel costs per instruction on this
// processor, beside the plain add and multiply it competes with. Each block issues
// eight independent instructions, so the figure is throughput, not latency;
// items_per_second is instructions per second (divide the clock by it for cycles per
// instruction). A mix that takes as long as its two halves together shares their
// execution units; one that takes as long as its slower half does not.
//
// These figures explain the kernel's shape: the promotion of a float32 sum from
// memory is cheaper than from a register (the load splits the lanes), the demotion is
// not, both run on the add units at any width, so 256-bit vectors pay twice per cell
// what 512-bit ones pay.
#include <benchmark/benchmark.h>

#if defined(__x86_64__)

namespace {

constexpr int kBlocks = 1024;
constexpr int kPerBlock = 8;

alignas(64) float g_floats[64];

#define ZV_CLOBBERS "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8"
#define ZV_EIGHT(op, a, b)                                                                                       \
    op " " a "," b "1\n\t" op " " a "," b "2\n\t" op " " a "," b "3\n\t" op " " a "," b "4\n\t" op " " a "," b \
       "5\n\t" op " " a "," b "6\n\t" op " " a "," b "7\n\t" op " " a "," b "8\n\t"

// The same eight instructions reading g_floats, one step of bytes apart.
#define ZV_EIGHT_FROM_MEMORY(op, step, b)                                                             \
    op " 0*" step "(%0)," b "1\n\t" op " 1*" step "(%0)," b "2\n\t" op " 2*" step "(%0)," b "3\n\t" \
    op " 3*" step "(%0)," b "4\n\t" op " 4*" step "(%0)," b "5\n\t" op " 5*" step "(%0)," b "6\n\t" \
    op " 6*" step "(%0)," b "7\n\t" op " 7*" step "(%0)," b "8\n\t"

// blocks: how many blocks of eight one call of block issues.
template <typename Block>
void run(benchmark::State& state, Block block, int blocks = 1)
{
    for (auto _ : state) {
        for (int i = 0; i < kBlocks; ++i)
            block();
    }
    state.SetItemsProcessed(state.iterations() * kBlocks * blocks * kPerBlock);
}

__attribute__((target("avx2"))) void promoteFromMemory(benchmark::State& state)
{
    run(state, [] { asm volatile(ZV_EIGHT_FROM_MEMORY("vcvtps2pd", "16", "%%ymm")::"r"(g_floats) : ZV_CLOBBERS); });
}

__attribute__((target("avx2"))) void promoteFromRegister(benchmark::State& state)
{
    run(state, [] { asm volatile(ZV_EIGHT("vcvtps2pd", "%%xmm0", "%%ymm")::: ZV_CLOBBERS); });
}

__attribute__((target("avx2"))) void demote(benchmark::State& state)
{
    run(state, [] { asm volatile(ZV_EIGHT("vcvtpd2ps", "%%ymm0", "%%xmm")::: ZV_CLOBBERS); });
}

__attribute__((target("avx2"))) void add(benchmark::State& state)
{
    run(state, [] { asm volatile(ZV_EIGHT("vaddpd %%ymm0,", "%%ymm0", "%%ymm")::: ZV_CLOBBERS); });
}

__attribute__((target("avx2"))) void multiply(benchmark::State& state)
{
    run(state, [] { asm volatile(ZV_EIGHT("vmulpd %%ymm0,", "%%ymm0", "%%ymm")::: ZV_CLOBBERS); });
}

// Eight demotions with eight adds, and with eight multiplies.
#define ZV_DEMOTE_WITH(name, op)                                                                            \
    __attribute__((target("avx2"))) void name(benchmark::State& state)                                      \
    {                                                                                                       \
        run(                                                                                                \
            state,                                                                                          \
            [] {                                                                                            \
                asm volatile(ZV_EIGHT("vcvtpd2ps", "%%ymm0", "%%xmm") ZV_EIGHT(op " %%ymm0,", "%%ymm0", "%%ymm")::: \
                                 ZV_CLOBBERS);                                                              \
            },                                                                                              \
            2);                                                                                             \
    }
ZV_DEMOTE_WITH(demoteWithAdd, "vaddpd")
ZV_DEMOTE_WITH(demoteWithMultiply, "vmulpd")

__attribute__((target("avx512f"))) void promoteFromMemory512(benchmark::State& state)
{
    run(state, [] { asm volatile(ZV_EIGHT_FROM_MEMORY("vcvtps2pd", "32", "%%zmm")::"r"(g_floats) : ZV_CLOBBERS); });
}

__attribute__((target("avx512f"))) void demote512(benchmark::State& state)
{
    run(state, [] { asm volatile(ZV_EIGHT("vcvtpd2ps", "%%zmm0", "%%ymm")::: ZV_CLOBBERS); });
}

void registerAll()
{
    if (__builtin_cpu_supports("avx2")) {
        benchmark::RegisterBenchmark("avx2_promote_from_memory", promoteFromMemory);
        benchmark::RegisterBenchmark("avx2_promote_from_register", promoteFromRegister);
        benchmark::RegisterBenchmark("avx2_demote", demote);
        benchmark::RegisterBenchmark("avx2_add", add);
        benchmark::RegisterBenchmark("avx2_multiply", multiply);
        benchmark::RegisterBenchmark("avx2_demote_with_add", demoteWithAdd);
        benchmark::RegisterBenchmark("avx2_demote_with_multiply", demoteWithMultiply);
    }
    if (__builtin_cpu_supports("avx512f")) {
        benchmark::RegisterBenchmark("avx512_promote_from_memory", promoteFromMemory512);
        benchmark::RegisterBenchmark("avx512_demote", demote512);
    }
}

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#else

int main()
{
    return 0; // the instructions measured here are x86's
}

#endif
