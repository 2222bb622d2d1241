/*
 * Maps each table record type, at compile time, to the JSON member names and struct members that
 * fill it. Code that is generic over T can walk RecordFields<T>::fields and write through
 * whichever member pointer an entry has set, with no code per table. A member added to a record
 * struct needs an entry here as well, since the compiler does not compare the two lists.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "game/data/TolvaneRecords.h"

// The resource format of each table record: which JSON member fills which
// field, in declaration order. The reader reads every listed member (integers
// as checked 32-bit JSON numbers, texts as JSON strings) and refuses members
// that are not listed, so a misspelt field in a hand-edited table is an error
// rather than a silent zero. TolvaneMonster has no resource (it is made from
// role rows), so it has no entry here.

template <typename T>
struct RecordField {
    // Points at a string literal in the entries below, so an entry owns nothing and the name lasts
    // for the whole program.
    const char* name;
    // Both pointers sit in one struct because std::array needs a single element type for integer
    // and text entries alike.
    int32_t T::*integer = nullptr;  // exactly one of the two is set
    std::string T::*text = nullptr;
};

// The parameter type accepts int32_t members only, so listing a text field as an integer fails to
// compile.
template <typename T>
constexpr RecordField<T> intField(const char* name, int32_t T::*member) {
    return {name, member, nullptr};
}
template <typename T>
constexpr RecordField<T> textField(const char* name, std::string T::*member) {
    return {name, nullptr, member};
}

// Has no body, so asking for the fields of a type without a specialisation, such as
// TolvaneMonster, is a compile error rather than an empty list.
template <typename T>
struct RecordFields;  // specialised per record type below

template <>
struct RecordFields<TolvaneCity> {
    using T = TolvaneCity;
    // The array size is deduced from the entries, four here. A static constexpr member is
    // implicitly inline, so several source files can include this header without duplicate
    // definitions.
    static constexpr std::array fields{intField("id", &T::id), textField("name", &T::name),
                                       textField("output_gold", &T::output_gold),
                                       textField("unlock", &T::unlock)};
};

template <>
struct RecordFields<TolvaneCityLv> {
    using T = TolvaneCityLv;
    // atk, def and hp are texts here because they hold "0" or a kind,value pair; in TolvaneHero
    // the same names are plain integers. cityId is the key under which the levels are grouped when
    // loaded.
    static constexpr std::array fields{
        intField("id", &T::id),
        intField("cityId", &T::cityId),
        textField("name", &T::name),
        intField("num", &T::num),
        textField("mapBtn", &T::mapBtn),
        textField("monster_group", &T::monster_group),
        textField("elite_group", &T::elite_group),
        textField("boss_group", &T::boss_group),
        intField("mapNum", &T::mapNum),
        textField("eventCount", &T::eventCount),
        textField("atk", &T::atk),
        textField("def", &T::def),
        textField("hp", &T::hp),
        textField("output_item", &T::output_item),
        textField("output_item_tt", &T::output_item_tt),
        textField("output_gold", &T::output_gold),
    };
};

template <>
struct RecordFields<TolvaneEffect> {
    using T = TolvaneEffect;
    // The three values stay texts because one may carry several pairs: "1,10|2,5" would be two.
    static constexpr std::array fields{intField("id", &T::id),    textField("name", &T::name),
                                       textField("atk", &T::atk), textField("def", &T::def),
                                       textField("hp", &T::hp),   textField("info", &T::info)};
};

template <>
struct RecordFields<TolvaneEvent> {
    using T = TolvaneEvent;
    // Rows may share an eventId, which is the key TolvaneEventUtils groups them by.
    static constexpr std::array fields{intField("id", &T::id), intField("eventId", &T::eventId),
                                       intField("option", &T::option), textField("info", &T::info),
                                       textField("eventOpt", &T::eventOpt)};
};

template <>
struct RecordFields<TolvaneEventlist> {
    using T = TolvaneEventlist;
    static constexpr std::array fields{intField("id", &T::id), textField("eventName", &T::eventName),
                                       textField("icon", &T::icon), textField("info", &T::info)};
};

template <>
struct RecordFields<TolvaneHero> {
    using T = TolvaneHero;
    // One table feeds two record types: roleType 1 rows stay TolvaneHero, while for roleType 2 or
    // 3 the values are copied into a TolvaneMonster.
    static constexpr std::array fields{
        intField("id", &T::id),    textField("name", &T::name), intField("roleType", &T::roleType),
        textField("pic", &T::pic), intField("hp", &T::hp),      intField("atk", &T::atk),
        intField("def", &T::def)};
};

template <>
struct RecordFields<TolvaneItem> {
    using T = TolvaneItem;
    static constexpr std::array fields{
        intField("id", &T::id),      textField("name", &T::name),
        intField("type", &T::type),  textField("info", &T::info),
        textField("icon", &T::icon), textField("effect_group", &T::effect_group)};
};

template <>
struct RecordFields<TolvanePlayername> {
    using T = TolvanePlayername;
    static constexpr std::array fields{intField("id", &T::id), textField("name", &T::name)};
};

template <>
struct RecordFields<TolvaneResource> {
    using T = TolvaneResource;
    // itemId is a text because it packs an id and a count, as in "3,20".
    static constexpr std::array fields{intField("id", &T::id), textField("itemId", &T::itemId),
                                       textField("info", &T::info), textField("gold", &T::gold)};
};

template <>
struct RecordFields<TolvaneRongLianHuoGuo> {
    using T = TolvaneRongLianHuoGuo;
    // Here itemId is a single integer, unlike the texts of the same name in TolvaneResource and
    // TolvaneSign.
    static constexpr std::array fields{intField("id", &T::id),           textField("name", &T::name),
                                       intField("type", &T::type),       intField("itemId", &T::itemId),
                                       textField("info", &T::info),      textField("inMelt", &T::inMelt),
                                       intField("outMelt", &T::outMelt), intField("price", &T::price)};
};

template <>
struct RecordFields<TolvaneSign> {
    using T = TolvaneSign;
    static constexpr std::array fields{intField("id", &T::id), textField("itemId", &T::itemId),
                                       textField("materialId", &T::materialId), textField("item", &T::item)};
};
