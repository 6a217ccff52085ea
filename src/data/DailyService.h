// The player service's daily board, read without holding a frame (HttpClient): the board of a
// day (its top entries, or the entries around one player) and one stored run, to watch it. A
// failure reaches `done` as a reason a player can read ("the service cannot be reached").
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "data/DailyBoard.h"
#include "net/Http.h"
#include "record/Guid.h"

namespace Service {

class DailyService {
 public:
  // GET {address}/daily/<day>/board, or ?around=<guid> for the entries around that player.
  using BoardDone = std::function<void(const std::optional<DailyBoard>& board, const std::string& refusal)>;
  static void FetchBoard(const std::string& day, const std::optional<::Guid>& around, BoardDone done);
  // GET {address}/daily/<day>/runs/<run>: the stored replay's JSON text.
  using RunDone = std::function<void(const std::string& replay, const std::string& refusal)>;
  static void FetchRun(const std::string& day, const std::string& run, RunDone done);

  // {address}/daily/<day>, the root of a day's routes; fails with std::invalid_argument for a
  // day that is not "YYYY-MM-DD".
  static std::string DayUrl(const std::string& day);
  // What went wrong with a request, as the daily panels say it.
  static std::string Reason(const engine::HttpError& error);
};

}  // namespace Service
