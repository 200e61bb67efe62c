#pragma once

// Counts the C heap's bytes while a measurement is open, for the peak memory a parse needs. Every
// allocation of the process passes through it (it replaces malloc and its relatives), but it only
// counts between Start and Stop, so the timed loops pay one untaken branch per call.

#include <cstddef>

namespace bench::heap_meter {

void Start();
// Stops counting. Gives the highest number of bytes held at once, since Start, above what was held
// at Start; `retained` receives what is still held.
std::size_t Stop(std::size_t* retained = nullptr);

} // namespace bench::heap_meter
