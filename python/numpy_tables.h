/*
 * Hands vectors to numpy without copying, by tying each vector's lifetime to its array.
 */
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace fex::python {

// A numpy array over `values`, which it takes over without copying them.
inline pybind11::array_t<double> ArrayOf(std::vector<double>&& values, std::vector<pybind11::ssize_t> shape) {
    // The vector moves to the heap, and the capsule, as the array's base, deletes it once no array
    // or view refers to it.
    auto* held = new std::vector<double>(std::move(values));
    pybind11::capsule owner(held, [](void* p) { delete static_cast<std::vector<double>*>(p); });
    return pybind11::array_t<double>(std::move(shape), held->data(), owner);
}

inline pybind11::array_t<double> ArrayOf(std::vector<double>&& values) {
    const auto size = static_cast<pybind11::ssize_t>(values.size());
    return ArrayOf(std::move(values), {size});
}

}  // namespace fex::python
