#include <iostream>
#include <string>
#include <vector>

#include "tools/varnelo-bank/bank_commands.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return varnelo::bank_tool::runBankTool(args, {std::cin, std::cout, std::cerr});
}
