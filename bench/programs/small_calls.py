def mix(a, b, c):
    return a * b + c


def clamp(value, low, high):
    if value < low:
        return low
    if value > high:
        return high
    return value


total = 0
for i in range(2000000):
    total += clamp(mix(i % 17, 3, -20), 0, 30)
print(total)
