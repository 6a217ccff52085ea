// Loading, creating and saving the player profile wherever Common::Variable::ConnectionType points:
// the remote service (Online), the key-value store (Offline), or a canned record loaded and the
// store written (Debug). Loads are synchronous and pass every failure to the caller; online saves
// go through PlayerSync (kept here, sent without holding the frame, sent again until accepted).
#pragma once
#include <string_view>

#include "record/Guid.h"

namespace Service {

class Player {
 public:
  // Fills the profile. Online: GET {address}/player/byguid/{guid}, the reply parsed as the player
  // record (an empty reply changes nothing; a bad one fails and changes nothing). Offline: the
  // store read (guid unused). Debug: the canned record. Any other mode: nothing.
  static void Get(const ::Guid& guid);
  // Records a newly registered player; nothing while PlayerStatus says the profile is not loaded. Online: POST
  // {address}/player of the record through PlayerSync (the seven store keys are not written). Offline and Debug: the
  // store write.
  static void Add();
  // Saves the profile. The URL {address}/player/byguid is composed and checked in every mode.
  // Nothing is saved while PlayerStatus says the profile is not loaded (loading or failed). Online: PUT of the
  // record through PlayerSync. Offline and Debug: the store write. A read-only store is not written.
  static void Update();

  // The canned debug record.
  static const std::string_view DebugRecord;
  static constexpr std::string_view DebugGuid = "d3b06a52-1c8e-4f4e-9a5b-7f21c0de0042";
};

}  // namespace Service
