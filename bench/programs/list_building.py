items = []
for i in range(1500000):
    items.append(i % 1000)
total = 0
for i in range(len(items)):
    total += items[i]
print(len(items), total)
