#pragma once
// Plain data records used as field values, such as a level record held in a
// component's list. A record type derives from engine::Record and registers
// its fields once in a .cpp:
//
//   struct Wait_Time : engine::Record { float Idle_Wait_Time = 0; ... };
//
//   LONGSHOT_REGISTER_RECORD(Wait_Time) {
//       type.field("Idle_Wait_Time", &Wait_Time::Idle_Wait_Time)...;
//   }
//
// Records are copied by value; their references are remapped when a template
// holding them is spawned.
namespace engine {

struct Record {};

}  // namespace engine
