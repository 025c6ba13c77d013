#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "solver/complex_number.h"

namespace korvane {

// A view of a matrix stored row by row with a fixed row stride: m[r] points at row r, so m[r][c]
// is element c of it. Copying a view copies the pointer only.
template <typename T>
class Rows {
 public:
  Rows() = default;
  Rows(T* data, int stride) : data_(data), stride_(stride) {}
  // A read-only view of the same elements.
  template <typename U>
  requires(std::is_same_v<const U, T> && !std::is_same_v<U, T>) Rows(Rows<U> other)
      : data_(other.data()), stride_(other.stride()) {}

  T* operator[](int row) const { return data_ + static_cast<std::ptrdiff_t>(row) * stride_; }
  T* data() const { return data_; }
  int stride() const { return stride_; }
  // The view whose row 0 is row first of this one.
  Rows From(int first) const { return Rows(operator[](first), stride_); }

 private:
  T* data_ = nullptr;
  int stride_ = 0;
};

// A matrix that owns its elements, rows x columns stored row by row (the row stride is the column
// count), every element initialised to fill. It converts to a view of itself.
template <typename T>
class Matrix {
 public:
  Matrix() = default;
  Matrix(int rows, int columns, T fill = T{})
      : elements_(static_cast<std::size_t>(rows < 0 ? 0 : rows) * static_cast<std::size_t>(columns < 0 ? 0 : columns),
                  fill),
        rows_(rows),
        columns_(columns) {}

  T* operator[](int row) { return elements_.data() + static_cast<std::ptrdiff_t>(row) * columns_; }
  const T* operator[](int row) const { return elements_.data() + static_cast<std::ptrdiff_t>(row) * columns_; }
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  operator Rows<T>() { return Rows<T>(elements_.data(), columns_); }
  operator Rows<const T>() const { return Rows<const T>(elements_.data(), columns_); }

 private:
  std::vector<T> elements_;
  int rows_ = 0;
  int columns_ = 0;
};

using ComplexRows = Rows<Complex>;             // a complex matrix that is written
using ConstComplexRows = Rows<const Complex>;  // a complex matrix that is only read
using RealRows = Rows<double>;
using ConstRealRows = Rows<const double>;
using ComplexMatrix = Matrix<Complex>;
using RealMatrix = Matrix<double>;

}  // namespace korvane
