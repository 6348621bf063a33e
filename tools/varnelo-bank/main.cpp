#include <iostream>
#include <string>
#include <vector>

#include "system/console/console.h"
#include "tools/varnelo-bank/bank_commands.h"

int main(int argc, char** argv) {
    const console::Utf8Streams utf8Streams;
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args = console::utf8Arguments(argc, argv);
    return varnelo::bank_tool::runBankTool(args, {std::cin, std::cout, std::cerr});
}
