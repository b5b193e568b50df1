numbers = []
for i in range(300000):
    numbers.append(i * 2)
print(sum(numbers))
