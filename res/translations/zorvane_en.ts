<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="pl_PL">
<context>
    <name>zorvane::ui::Accessibility</name>
    <message>
        <source>Pole wektorowe obiektów punktowych</source>
        <translation>The vector field of point objects</translation>
    </message>
    <message>
        <source>%1 (od %2 do %3)</source>
        <translation>%1 (from %2 to %3)</translation>
    </message>
    <message>
        <source>%1: przewijanie</source>
        <translation>%1: scrolling</translation>
    </message>
</context>
<context>
    <name>zorvane::ui::ArrangementDialog</name>
    <message>
        <source>Rząd obiektów</source>
        <translation>Row of objects</translation>
    </message>
    <message>
        <source>Pierścień obiektów</source>
        <translation>Ring of objects</translation>
    </message>
    <message>
        <source>X początku</source>
        <translation>Start X</translation>
    </message>
    <message>
        <source>Y początku</source>
        <translation>Start Y</translation>
    </message>
    <message>
        <source>X końca</source>
        <translation>End X</translation>
    </message>
    <message>
        <source>Y końca</source>
        <translation>End Y</translation>
    </message>
    <message>
        <source>X środka</source>
        <translation>Centre X</translation>
    </message>
    <message>
        <source>Y środka</source>
        <translation>Centre Y</translation>
    </message>
    <message>
        <source>Promień</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Liczba obiektów</source>
        <translation>Number of objects</translation>
    </message>
    <message>
        <source>C każdego</source>
        <translation>C of each</translation>
    </message>
    <message>
        <source>rząd</source>
        <translation>row</translation>
    </message>
    <message>
        <source>pierścień</source>
        <translation>ring</translation>
    </message>
    <message>
        <source>Początek nazw</source>
        <translation>Name prefix</translation>
    </message>
    <message>
        <source>Liczba obiektów musi wynosić co najmniej 1.</source>
        <translation>The number of objects must be at least 1.</translation>
    </message>
    <message>
        <source>Obiektów może być najwyżej %1: zmieści się jeszcze %2.</source>
        <translation>There can be at most %1 objects: %2 more will fit.</translation>
    </message>
    <message>
        <source>Każdy obiekt musi leżeć na obrazie (X i Y od 0 do %1).</source>
        <translation>Every object must lie on the picture (X and Y from 0 to %1).</translation>
    </message>
</context>
<context>
    <name>zorvane::ui::ObjectDialog</name>
    <message>
        <source>Obiekt</source>
        <translation>Object</translation>
    </message>
    <message>
        <source>Nazwa</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Nazwa może mieć najwyżej 255 bajtów (ta ma %1).</source>
        <translation>A name can have at most 255 bytes (this one has %1).</translation>
    </message>
    <message>
        <source>Nazwa nie może zawierać końca wiersza, znaku NUL ani bajtu 26.</source>
        <translation>A name cannot contain a line end, a NUL character or byte 26.</translation>
    </message>
    <message>
        <source>Nazwa nie może brzmieć &quot;//End&quot;: ten wiersz kończy plik obiektów.</source>
        <translation>A name cannot be &quot;//End&quot;: that line ends the objects file.</translation>
    </message>
</context>
<context>
    <name>zorvane::ui::ObjectKeys</name>
    <message>
        <source>Obiekty: %1.</source>
        <translation>Objects: %1.</translation>
    </message>
    <message>
        <source>Zaznaczony: %1, komórka %2, %3, C %4.</source>
        <translation>Selected: %1, cell %2, %3, C %4.</translation>
    </message>
</context>
<context>
    <name>zorvane::ui::ObjectsDocument</name>
    <message>
        <source>obiekty.txt</source>
        <translation>objects.txt</translation>
    </message>
    <message>
        <source>Zapisać zmiany w pliku obiektów?</source>
        <translation>Save the changes to the objects file?</translation>
    </message>
    <message>
        <source>Plik zmienił się na dysku, odkąd go wczytano lub zapisano: zapisał go inny program lub okno. Zastąpić go obiektami z tego okna (tamte zmiany przepadną), zapisać je pod inną nazwą, czy anulować zapis?</source>
        <translation>The file has changed on disk since it was loaded or saved here: another program or window wrote it. Replace it with this window&apos;s objects (its changes will be lost), save them under another name, or cancel the save?</translation>
    </message>
    <message>
        <source>Zastąp</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Zapisz jako...</source>
        <translation>Save as...</translation>
    </message>
</context>
<context>
    <name>zorvane::ui::PictureEditor</name>
    <message>
        <source>Dodaj rząd obiektów...</source>
        <translation>Add a row of objects...</translation>
    </message>
    <message>
        <source>Dodaj pierścień obiektów...</source>
        <translation>Add a ring of objects...</translation>
    </message>
    <message>
        <source>Dodaj obiekt...</source>
        <translation>Add object...</translation>
    </message>
    <message>
        <source>Edytuj obiekt...</source>
        <translation>Edit object...</translation>
    </message>
    <message>
        <source>Usuń obiekt</source>
        <translation>Delete object</translation>
    </message>
    <message>
        <source>obiekt %1</source>
        <translation>object %1</translation>
    </message>
</context>
<context>
    <name>zorvane::ui::SaveNames</name>
    <message>
        <source>Obraz PNG (*.png)</source>
        <translation>PNG picture (*.png)</translation>
    </message>
    <message>
        <source>Obraz SVG (*.svg)</source>
        <translation>SVG picture (*.svg)</translation>
    </message>
</context>
<context>
    <name>zorvane::ui::Tconf</name>
    <message>
        <source>Ładuj plik obiektów</source>
        <translation>Load objects file</translation>
    </message>
    <message>
        <source>Licz</source>
        <translation>Compute</translation>
    </message>
    <message>
        <source>Rysuj</source>
        <translation>Draw</translation>
    </message>
    <message>
        <source>Skok nitek</source>
        <translation>Thread spacing</translation>
    </message>
    <message>
        <source>Rysuj nitki</source>
        <translation>Threads</translation>
    </message>
    <message>
        <source>Ukryj nitki</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Pokaż obiekty</source>
        <translation>Show objects</translation>
    </message>
    <message>
        <source>Kolor 1 / 2</source>
        <translation>Colour 1/2</translation>
    </message>
    <message>
        <source>Wielkość natężenia</source>
        <translation>Field intensity</translation>
    </message>
    <message>
        <source>Kolor w najsłabszym miejscu</source>
        <translation>Colour at the weakest point</translation>
    </message>
    <message>
        <source>Granica naśw. pola</source>
        <translation>Field brightness limit</translation>
    </message>
    <message>
        <source>Mnożnik naśw. pola</source>
        <translation>Field brightness multiplier</translation>
    </message>
    <message>
        <source>Mnożnik wsk. nat. pola</source>
        <translation>Intensity bar multiplier</translation>
    </message>
    <message>
        <source>Kierunek natężenia</source>
        <translation>Field direction</translation>
    </message>
    <message>
        <source>Naświetlenie tła</source>
        <translation>Background brightness</translation>
    </message>
    <message>
        <source>Linie pola i ekwipotencjalne</source>
        <translation>Field lines and equipotentials</translation>
    </message>
    <message>
        <source>Linie pola</source>
        <translation>Field lines</translation>
    </message>
    <message>
        <source>Linie obiektu o największym |C|</source>
        <translation>Lines from the object with the largest |C|</translation>
    </message>
    <message>
        <source>Ekwipotencjalne</source>
        <translation>Equipotentials</translation>
    </message>
    <message>
        <source>automatyczny</source>
        <translation>automatic</translation>
    </message>
    <message>
        <source>Krok potencjału między liniami (puste: automatyczny)</source>
        <translation>Potential step between the lines (empty: automatic)</translation>
    </message>
    <message>
        <source>Plik</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Zapisz plik obiektów</source>
        <translation>Save objects file</translation>
    </message>
    <message>
        <source>Zapisz jako...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Zapisz obraz...</source>
        <translation>Save picture...</translation>
    </message>
    <message>
        <source>Eksportuj pole...</source>
        <translation>Export field...</translation>
    </message>
    <message>
        <source>Edycja</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Cofnij</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Ponów</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Opcje</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Pokaż obiekty...</source>
        <translation>Show objects...</translation>
    </message>
    <message>
        <source>...podczas ładowania</source>
        <translation>...when loading</translation>
    </message>
    <message>
        <source>Kropki</source>
        <translation>Dots</translation>
    </message>
    <message>
        <source>Nazwy</source>
        <translation>Names</translation>
    </message>
    <message>
        <source>Pokaż nitki auto.</source>
        <translation>Show threads automatically</translation>
    </message>
    <message>
        <source>Mapa potencjału</source>
        <translation>Potential map</translation>
    </message>
    <message>
        <source>Rysuj koloruje potencjał: 0 szary, dodatni czerwony, ujemny niebieski</source>
        <translation>Draw colours the potential: 0 grey, positive red, negative blue</translation>
    </message>
    <message>
        <source>Ładunki ze znakiem</source>
        <translation>Charges with their sign</translation>
    </message>
    <message>
        <source>Obiekty jako koła: czerwone dodatnie, niebieskie ujemne, większe dla większego |C|</source>
        <translation>Objects as discs: red positive, blue negative, larger for a larger |C|</translation>
    </message>
    <message>
        <source>Legenda mapy potencjału</source>
        <translation>Potential map legend</translation>
    </message>
    <message>
        <source>Potencjał od dodatniego (czerwony, u góry) przez 0 (szary) do ujemnego (niebieski, u dołu): %1.</source>
        <translation>Potential from positive (red, at the top) through 0 (grey) to negative (blue, at the bottom): %1.</translation>
    </message>
    <message>
        <source>obraz.png</source>
        <translation>picture.png</translation>
    </message>
    <message>
        <source>pole.npy</source>
        <translation>field.npy</translation>
    </message>
    <message>
        <source>Nazwa: </source>
        <translation>Name: </translation>
    </message>
    <message>
        <source>Konfiguracja (próbny ujemny)</source>
        <translation>Settings (negative test charge)</translation>
    </message>
    <message>
        <source>Nowy</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Otwórz plik obiektów...</source>
        <translation>Open objects file...</translation>
    </message>
    <message>
        <source>Plik obiektów</source>
        <translation>Objects file</translation>
    </message>
    <message>
        <source>Wybierz plik obiektów</source>
        <translation>Choose the objects file</translation>
    </message>
    <message>
        <source>Lista obiektów</source>
        <translation>Objects list</translation>
    </message>
    <message>
        <source>Legenda kierunku</source>
        <translation>Direction legend</translation>
    </message>
    <message>
        <source>Legenda natężenia</source>
        <translation>Intensity legend</translation>
    </message>
    <message>
        <source>czerwony</source>
        <translation>red</translation>
    </message>
    <message>
        <source>zielony</source>
        <translation>green</translation>
    </message>
    <message>
        <source>Niebieski rośnie, gdy pole wskazuje w prawo, %1, gdy wskazuje w dół; tło %2 z 127.</source>
        <translation>Blue grows as the field points right, %1 as it points down; background %2 of 127.</translation>
    </message>
    <message>
        <source>Obiekt w środku: %1 jaśnieje ku niemu, aż do granicy %2.</source>
        <translation>An object at the centre: %1 brightens toward it, up to the limit %2.</translation>
    </message>
    <message>
        <source>Konfiguracja (próbny dodatni)</source>
        <translation>Settings (positive test charge)</translation>
    </message>
    <message>
        <source>Opis przykładu</source>
        <translation>Example description</translation>
    </message>
    <message>
        <source>Przykłady</source>
        <translation>Examples</translation>
    </message>
    <message>
        <source>Obraz na bieżąco</source>
        <translation>Live picture</translation>
    </message>
    <message>
        <source>Każde wczytanie, edycja i zmiana ustawienia od razu liczy i rysuje obraz</source>
        <translation>Every load, edit and setting change computes and draws the picture at once</translation>
    </message>
    <message>
        <source>Program zatrzymano, zanim zapisano nowe obiekty. Przywrócić je?</source>
        <translation>The program was stopped before the new objects were saved. Restore them?</translation>
    </message>
    <message>
        <source>Program zatrzymano, zanim zapisano zmiany w pliku obiektów %1. Przywrócić je?</source>
        <translation>The program was stopped before the changes to the objects file %1 were saved. Restore them?</translation>
    </message>
    <message>
        <source>Bez przywrócenia kopia zostanie usunięta.</source>
        <translation>If they are not restored, the copy is deleted.</translation>
    </message>
</context>
<context>
    <name>zorvane::ui::Tmain_w</name>
    <message>
        <source>DblClick: Rysuj</source>
        <translation>Double-click: Draw</translation>
    </message>
    <message>
        <source>Kierunek wektora natężenia</source>
        <translation>Direction of the field intensity vector</translation>
    </message>
    <message>
        <source>Synchronizuj suwaki</source>
        <translation>Synchronise the sliders</translation>
    </message>
    <message>
        <source>Natężenie pola * mnożnik</source>
        <translation>Field intensity * multiplier</translation>
    </message>
    <message>
        <source>Miejsc po przecinku w nat. pola</source>
        <translation>Decimal places of the field intensity</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Pokaż okno ustawień</source>
        <translation>Show settings window</translation>
    </message>
    <message>
        <source>Koniec</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Opcje</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Pokaż poziom</source>
        <translation>Show intensity bar</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>Dane w Bajtach: 0</source>
        <translation>Data in bytes: 0</translation>
    </message>
    <message>
        <source>Main: %1  Obiekty: %2  Suma: %3</source>
        <translation>Main: %1  Objects: %2  Total: %3</translation>
    </message>
    <message>
        <source>Ładunek próbny dodatni</source>
        <translation>Positive test charge</translation>
    </message>
    <message>
        <source>Sonda</source>
        <translation>Probe</translation>
    </message>
    <message>
        <source>Sonda: kliknięcie na obrazie ustala punkt odniesienia</source>
        <translation>Probe: a click on the picture sets the reference point</translation>
    </message>
    <message>
        <source>brak</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Fx: %1  Fy: %2  |F|: %3  Φ: %4</source>
        <translation>Fx: %1  Fy: %2  |F|: %3  Φ: %4</translation>
    </message>
    <message>
        <source>  ΔΦ od (%1, %2): %3</source>
        <translation>  ΔΦ from (%1, %2): %3</translation>
    </message>
    <message>
        <source>Linie pola i ekwipotencjalne: liczenie... (Esc przerywa)</source>
        <translation>Field lines and equipotentials: computing... (Esc stops)</translation>
    </message>
    <message>
        <source>Obraz pola</source>
        <translation>Field picture</translation>
    </message>
    <message>
        <source>Okno obliczeń: kolumny (X)</source>
        <translation>Computation window: columns (X)</translation>
    </message>
    <message>
        <source>Okno obliczeń: wiersze (Y)</source>
        <translation>Computation window: rows (Y)</translation>
    </message>
    <message>
        <source>Postęp: obiekty</source>
        <translation>Progress: objects</translation>
    </message>
    <message>
        <source>Postęp: kolumny</source>
        <translation>Progress: columns</translation>
    </message>
    <message>
        <source>Wskaźnik jest na obiekcie „%1” (C: %2)</source>
        <translation>The pointer is on the object “%1” (C: %2)</translation>
    </message>
    <message>
        <source>Przyciągaj do siatki</source>
        <translation>Snap to grid</translation>
    </message>
    <message>
        <source>Wyłączone</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Co %1 pikseli</source>
        <translation>Every %1 pixels</translation>
    </message>
</context>
</TS>
