-- xtea_lua54.lua - the benchmark's emulated cipher in Lua 5.4.
-- The same algorithm and routine structure as thrumble's translated program:
-- values are floats in 0 .. 2^32 - 1, reduced with math.fmod and math.floor
-- by 2^32; xor and and work on the 32-bit patterns.

local fmod, floor, tointeger, clock = math.fmod, math.floor, math.tointeger, os.clock

local function bits32(d)
  return tointeger(d - fmod(d, 1.0)) & 0xFFFFFFFF
end

-- The 32-bit pattern read as a signed number, as float.
local function signed(r)
  if r >= 0x80000000 then r = r - 0x100000000 end
  return r + 0.0
end

local function xor32(a, b) return signed(bits32(a) ~ bits32(b)) end
local function and3(a) return signed(bits32(a) & 3) end

local function reduce_modulo(x, m)
  while not (x >= 0) do x = x + m end
  local r = fmod(x, m)
  return floor(r) + 0.0
end

local function shift_right_modulo(x, n, m)
  while x < 0 do x = x + m end
  local p = 2.0 ^ n
  return reduce_modulo(x / p, m)
end

local function shift_left_modulo(x, n, m)
  while x < 0 do x = x + m end
  local p = 2.0 ^ n
  return reduce_modulo(x * p, m)
end

local function encipher_block(v, k, M)
  local y, z, sum, delta = v[1], v[2], 0.0, 2654435769.0
  local t1, t2, t3, t4, t5
  for n = 32, 1, -1 do
    t1 = shift_left_modulo(z, 4, M); t2 = shift_right_modulo(z, 5, M)
    t3 = reduce_modulo(xor32(t1, t2) + z, M)
    t4 = reduce_modulo(k[tointeger(and3(sum)) + 1] + sum, M)
    y = reduce_modulo(y + xor32(t3, t4), M)
    sum = reduce_modulo(sum + delta, M)
    t1 = shift_left_modulo(y, 4, M); t2 = shift_right_modulo(y, 5, M)
    t3 = reduce_modulo(xor32(t1, t2) + y, M)
    t4 = shift_right_modulo(sum, 11, M)
    t5 = reduce_modulo(k[tointeger(and3(t4)) + 1] + sum, M)
    z = reduce_modulo(z + xor32(t3, t5), M)
  end
  return {y, z}
end

local function decipher_block(v, k, M)
  local y, z, delta = v[1], v[2], 2654435769.0
  local sum = 32 * delta
  local t1, t2, t3, t4, t5
  for n = 32, 1, -1 do
    t1 = shift_left_modulo(y, 4, M); t2 = shift_right_modulo(y, 5, M)
    t3 = reduce_modulo(xor32(t1, t2) + y, M)
    t4 = shift_right_modulo(sum, 11, M)
    t5 = reduce_modulo(k[tointeger(and3(t4)) + 1] + sum, M)
    z = reduce_modulo(z - xor32(t3, t5), M)
    sum = reduce_modulo(sum - delta, M)
    t1 = shift_left_modulo(z, 4, M); t2 = shift_right_modulo(z, 5, M)
    t3 = reduce_modulo(xor32(t1, t2) + z, M)
    t4 = reduce_modulo(k[tointeger(and3(sum)) + 1] + sum, M)
    y = reduce_modulo(y - xor32(t3, t4), M)
  end
  return {y, z}
end

-- Wall-clock seconds: os.clock is processor time, close enough for a
-- single-threaded loop, and the only clock of plain Lua finer than seconds.
local M = 2.0 ^ 32
io.write(string.format("DRELK with %d rounds\n", 32))
local block, key = {0.0, 1.0}, {7.0, 5.0, 9.0, 8.0}
local start = clock()
for i = 1, 10000 do end
local overhead = clock() - start
start = clock()
local first, second
for i = 1, 10000 do
  first = encipher_block(block, key, M)
  second = decipher_block(first, key, M)
end
local net = (clock() - start) - overhead
io.write(string.format("\nITERATIONS= %d\n", 10000))
io.write(string.format("Raw Time= %f seconds\n", net))
io.write(string.format("Time/ITERATION= %f seconds\n", net / 10000.0))
if second[1] ~= 0 or second[2] ~= 1 then io.write("wrong result\n") end
