# Copies a text file with CR LF line ends, for the Windows zip, whose users
# read it in Windows editors (older Notepad shows LF-only text as one line).
#
#   cmake -DINPUT=README.md -DOUTPUT=README.txt -P crlf.cmake
cmake_minimum_required(VERSION 3.20)
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
