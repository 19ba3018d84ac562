// The executable of the fixture bundles that never get as far as their glue: it defines no class.
namespace {
[[maybe_unused]] int unused = 0;
}  // namespace
