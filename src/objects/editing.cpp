#include "objects/editing.h"

#include "objects/loader.h"
#include "platform/integer.h"
#include "platform/ioerror.h"
#include "platform/textcodec.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

namespace zorvane::objects {

std::optional<std::size_t> objectAt(const ObjectTable& table, std::int32_t x, std::int32_t y)
{
    const auto objects = table.inUse();
    // Testing before the decrement lets the unsigned index reach 0 and stop without wrapping, also
    // for an empty table.
    for (std::size_t k = objects.size(); k-- > 0;) {
        // In 64 bits, and squared only when near: objects may lie anywhere in the
        // 32-bit range.
        const std::int64_t dx = std::int64_t{objects[k].x} - x;
        const std::int64_t dy = std::int64_t{objects[k].y} - y;
        // Differences can approach 2^32, whose square does not fit in 64 bits, so the box test
        // comes first. With radius 4, an offset of (3, 2) hits, as 13 <= 16, while (3, 3) is
        // inside the box but misses with 18.
        if (std::max(std::abs(dx), std::abs(dy)) <= kGrabRadius && dx * dx + dy * dy <= kGrabRadius * kGrabRadius)
            return k;
    }
    return std::nullopt;
}

platform::Status addObject(ObjectTable& table, const Tobiekt& object)
{
    const std::size_t count = table.inUse().size();
    if (count == static_cast<std::size_t>(kMaxObjects))
        return platform::Status::failure(std::string(kTooManyObjects));
    insertObject(table, count, object);
    return platform::Status::success();
}

void insertObject(ObjectTable& table, std::size_t index, const Tobiekt& object)
{
    const std::size_t count = table.inUse().size();
    assert(count < table.obiekty.size() && index <= count);
    // Copies from the back because the ranges overlap. With three records and index 1, record 2
    // goes to slot 3 and then record 1 to slot 2, which frees slot 1.
    std::copy_backward(table.obiekty.begin() + static_cast<std::ptrdiff_t>(index),
                       table.obiekty.begin() + static_cast<std::ptrdiff_t>(count),
                       table.obiekty.begin() + static_cast<std::ptrdiff_t>(count + 1));
    table.obiekty[index] = object;
    table.liczba_ob = static_cast<std::int32_t>(count + 1);
}

void removeObject(ObjectTable& table, std::size_t index)
{
    const std::size_t count = table.inUse().size();
    assert(index < count);
    // Here the records move down, so a forward copy reads each one before it is overwritten. The
    // last slot keeps its old record, now past the count.
    std::copy(table.obiekty.begin() + static_cast<std::ptrdiff_t>(index + 1),
              table.obiekty.begin() + static_cast<std::ptrdiff_t>(count),
              table.obiekty.begin() + static_cast<std::ptrdiff_t>(index));
    table.liczba_ob = static_cast<std::int32_t>(count - 1);
}

void replaceObject(ObjectTable& table, std::size_t index, const Tobiekt& object)
{
    assert(index < table.inUse().size());
    table.obiekty[index] = object;
}

// Loading 2147483647 rounds it to 2^31 in float32, and converting that to int32 would be
// undefined, so the test must precede the cast. The lower bound, -2^31, is exact in both types.
std::int32_t savedStrength(float c)
{
    // Every other float32 the table can hold is a whole number in the int32 range.
    if (c >= 2147483648.0f)
        return 2147483647;
    return static_cast<std::int32_t>(c);
}

std::optional<std::string> nameProblem(std::string_view name)
{
    if (name.size() > Nazwa::kMaxLength)
        return "Nazwa może mieć najwyżej 255 bajtów (ta ma " + std::to_string(name.size()) + ").";
    // The explicit length of 4 is needed because a view built from the literal alone would end at
    // the NUL.
    if (name.find_first_of(std::string_view("\n\r\0\x1A", 4)) != std::string_view::npos)
        return std::string("Nazwa nie może zawierać końca wiersza, znaku NUL ani bajtu 26.");
    if (name == "//End")
        return std::string("Nazwa nie może brzmieć \"//End\": ten wiersz kończy plik obiektów.");
    return std::nullopt;
}

platform::Status objectFromFields(std::string_view name, std::string_view x, std::string_view y,
                                  std::string_view c, Tobiekt& object)
{
    // Filled locally so that a failure leaves `object` as it was. For x "12", y "abc" and an empty
    // c, the message is about "abc".
    Tobiekt result;
    result.nazwa.assign(name);
    const platform::IntResult numbers[] = {platform::strToInt(x), platform::strToInt(y), platform::strToInt(c)};
    for (const platform::IntResult& number : numbers) {
        if (!number.ok)
            return platform::Status::failure(number.message);
    }
    result.x = numbers[0].value;
    result.y = numbers[1].value;
    result.c = static_cast<float>(numbers[2].value);
    object = result;
    return platform::Status::success();
}

platform::Status proposeObject(const ObjectTable& table, std::int32_t x, std::int32_t y, NewObject& proposal)
{
    const std::size_t count = table.inUse().size();
    if (count == static_cast<std::size_t>(kMaxObjects))
        return platform::Status::failure(std::string(kTooManyObjects));
    proposal = NewObject{.object = {.x = x, .y = y, .c = 10, .nazwa = {}}, .number = count + 1};
    return platform::Status::success();
}

platform::Status objectFromDialog(const Tobiekt* original, std::string_view name, std::string_view x,
                                  std::string_view y, std::string_view c, Tobiekt& object)
{
    const bool nameKept = original != nullptr && platform::displayText(original->nazwa.view()) == name;
    const std::string bytes = nameKept ? std::string(original->nazwa.view()) : std::string(name);
    if (!nameKept) {
        if (std::optional<std::string> why = nameProblem(bytes))
            return platform::Status::failure(platform::displayText(*why));
    }
    if (platform::Status s = objectFromFields(bytes, x, y, c, object); !s.ok())
        return platform::Status::failure(platform::displayText(platform::errorBoxText(s.message())));
    return platform::Status::success();
}

} // namespace zorvane::objects
