# Copies the text file FROM to TO with Windows' line ends (CR LF), as Notepad
# on Windows 7 and 8.1 shows them as lines:  cmake -DFROM=... -DTO=... -P this-file
file(READ "${FROM}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${TO}" "${text}")
