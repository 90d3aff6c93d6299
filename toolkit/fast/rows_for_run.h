#pragma once
// A program's rows computed ahead live for one run: made anew by it, and gone, with no row left computing,
// however the run ends, by its buttons or by a call that ends the program.

#include <optional>

namespace toolkit {

template <typename Rows>
class RowsForRun {
 public:
  explicit RowsForRun(std::optional<Rows>& rows) : rows_(rows) { rows_.reset(); }
  ~RowsForRun() { rows_.reset(); }
  RowsForRun(const RowsForRun&) = delete;
  RowsForRun& operator=(const RowsForRun&) = delete;

 private:
  std::optional<Rows>& rows_;
};

}  // namespace toolkit
