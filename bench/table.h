// The benchmarks' figures as rows of one Markdown table: figure, value, goal. bench/run prints
// the header once and the rows of every benchmark under it.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace nocturne::bench {

inline std::string fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

inline std::string ratio(double numerator, double denominator) {
  return denominator > 0 ? fixed(numerator / denominator, 3) : "n/a";
}

class Table {
 public:
  explicit Table(std::string title) : title_(std::move(title)) {}
  void note(std::string text) { note_ = std::move(text); }
  // met: whether the value meets the goal, for rows that have one.
  void row(std::string figure, std::string value, std::string goal,
           std::optional<bool> met = std::nullopt) {
    if (met) goal += *met ? " (met)" : " (MISSED)";
    rows_.push_back({std::move(figure), std::move(value), std::move(goal)});
  }
  void print() const {
    std::printf("| **%s** | %s | |\n", title_.c_str(), note_.c_str());
    for (const Row& r : rows_)
      std::printf("| %s | %s | %s |\n", r.figure.c_str(), r.value.c_str(), r.goal.c_str());
    std::fflush(stdout);
  }

 private:
  struct Row {
    std::string figure, value, goal;
  };
  std::string title_;
  std::string note_;
  std::vector<Row> rows_;
};

}  // namespace nocturne::bench
