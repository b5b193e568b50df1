counts = {}
for i in range(1500000):
    key = i % 7
    if key in counts:
        counts[key] = counts[key] + 1
    else:
        counts[key] = 1
print(counts)
