#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Where an item comes from, read from the tables: the levels whose won fights
// may drop it (output_item and output_item_tt), the events whose find options
// name it, the idle grant's rows and the hotpot's recipes that make it. It is
// what the hotpot's chips and the inventory's materials answer when tapped,
// so a player short of 木炭 (which no monster drops) learns where to look.
// It reads the loaded tables only and decides nothing.
struct MaterialSource {
    enum class Kind { Level, Event, Idle, Smelting };
    Kind kind = Kind::Level;
    // Level: one run of consecutive levels of a city that all drop it.
    int32_t cityId = 0;
    int32_t firstNum = 0;
    int32_t lastNum = 0;
    // Event: the event (tolvane_eventlist id) and its option that gives it.
    int32_t eventId = 0;
    int32_t optionId = 0;
    // Idle: the idle grant's row; Smelting: the recipe.
    int32_t rowId = 0;
};

class MaterialSources {
public:
    // In this order: level runs by city and level number, events by table
    // order, idle rows, recipes. Empty when nothing in the tables gives it.
    static std::vector<MaterialSource> Of(int32_t itemId);

    // The lines the sources popup shows, in Chinese: the level runs by level
    // name (a city with many runs on one line of level numbers), the events by
    // name and option, the camp's idle grant, the hotpot's recipe; or one line
    // saying that nothing gives it.
    static std::vector<std::string> Lines(int32_t itemId);
};
