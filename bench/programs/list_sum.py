numbers = []
for i in range(2000000):
    numbers.append(i * 2)
print(sum(numbers))
