#include "objects/examples.h"

#include <array>

namespace zorvane::objects {

namespace {

// C > 0 pulls a negative test charge: like masses, and unlike a positive charge.
constexpr std::array kExamples{
    Example{"1.txt",
            {"Dwa ładunki: +10 i −10", "Ładunek +10 i ładunek −10 w odległości 200 pikseli."},
            {"Two charges: +10 and −10", "A charge of +10 and a charge of −10, 200 pixels apart."}},
    Example{"dipole.txt",
            {"Dipol", "Dwa ładunki przeciwne +50 i −50 blisko siebie."},
            {"Dipole", "Two opposite charges, +50 and −50, close together."}},
    Example{"like-charges.txt",
            {"Dwa ładunki jednoimienne", "Dwa ładunki +20: pole znika w połowie drogi między nimi."},
            {"Two like charges", "Two charges of +20: the field vanishes halfway between them."}},
    Example{"unequal-pair.txt",
            {"Para nierówna: +2q i −q", "Ładunek +40 obok ładunku −20: nie każda linia z +2q trafia w −q."},
            {"Unequal pair: +2q and −q", "A charge of +40 beside one of −20: not every line from +2q ends on −q."}},
    Example{"quadrupole.txt",
            {"Kwadrupol", "Cztery ładunki ±40 na przemian w rogach kwadratu."},
            {"Quadrupole", "Four charges of ±40, alternating at the corners of a square."}},
    Example{"capacitor.txt",
            {"Kondensator płaski", "Dwie okładki po 11 ładunków, +10 i −10: pole prawie jednorodne między nimi."},
            {"Parallel plates (capacitor)", "Two plates of 11 charges each, +10 and −10: a nearly uniform field between them."}},
    Example{"line.txt",
            {"Naładowana linia", "21 ładunków +5 w rzędzie: z bliska pole linii, z daleka ładunku punktowego."},
            {"Line of charge", "21 charges of +5 in a row: a line's field close by, a point charge's far away."}},
    Example{"ring.txt",
            {"Pierścień", "12 ładunków +20 na okręgu: w środku pole zero, obok niego słabe."},
            {"Ring", "12 charges of +20 on a circle: zero field at the centre, a weak one around it."}},
    Example{"charge-in-ring.txt",
            {"Ładunek w pierścieniu", "Ładunek −40 poza środkiem pierścienia 16 ładunków +10."},
            {"Charge inside a ring", "A charge of −40 off the centre of a ring of 16 charges of +10."}},
    Example{"square.txt",
            {"Kwadrat czterech ładunków", "Cztery ładunki +20 w rogach kwadratu: w środku pole zero."},
            {"Square of four", "Four charges of +20 at the corners of a square: zero field at the centre."}},
    Example{"charge-beside-line.txt",
            {"Ładunek obok linii przeciwnej", "Ładunek +40 nad linią 21 ładunków −4."},
            {"Point charge beside an opposite line", "A charge of +40 above a line of 21 charges of −4."}},
    Example{"two-masses.txt",
            {"Dwie masy",
             "Masy 60 i 15: pole to siła na próbny ładunek ujemny, więc dodatnie C przyciągają się jak masy."},
            {"Two masses",
             "Masses of 60 and 15: the field is the pull on a negative test charge, so positive C attract like masses."}},
    Example{"random500.txt",
            {"500 obiektów", "500 losowych obiektów: największe obciążenie, jakie program przyjmuje."},
            {"500 objects", "500 random objects: the largest workload the program takes."}},
};

} // namespace

std::span<const Example> examples()
{
    return kExamples;
}

} // namespace zorvane::objects
