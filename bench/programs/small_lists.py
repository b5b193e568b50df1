total = 0
for i in range(1000000):
    pair = [i, i % 7]
    total += pair[0] + pair[1]
print(total)
