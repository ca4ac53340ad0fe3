// Writes an endless numbered stream of values into the key-value store at the path given, the
// two values of each number in one transaction, and prints each number once it was
// acknowledged. The crash test kills it mid-stream and checks that every acknowledged number is
// in the store intact and that the number it interrupted is whole or absent.
//   tessel_store_writer STORE_FILE
#include "backends/sqlite/sqlite_key_value_store.h"
#include "store_writer_values.h"

#include <cstdio>
#include <iostream>

int main(int argumentCount, char** arguments) {
    using namespace Tessel::Platform;
    if (argumentCount != 2) {
        std::cerr << "usage: tessel_store_writer STORE_FILE\n";
        return 2;
    }
    auto opened = Sqlite::SqliteKeyValueStore::Open(arguments[1]);
    if (!opened) {
        std::cerr << opened.error << '\n';
        return 1;
    }
    for (int number = 0;; ++number) {
        StoreTransaction pair(*opened.store);
        pair.SetInt(StoreWriter::IntegerKey(number), number);
        pair.SetString(StoreWriter::TextKey(number), StoreWriter::Text(number));
        if (pair.Commit() != StoreResult::Written) {
            std::cerr << "write " << number << " failed\n";
            return 1;
        }
        std::printf("%d\n", number);
        std::fflush(stdout);
    }
}
